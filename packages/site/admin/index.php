<?php
// The administrator's page: login as admin, then add, edit and delete
// articles and change the site's title. Every form carries the session's
// token; every change is a POST checked against it.
require dirname(__DIR__) . '/includes/site.php';

start_session();
header('Cache-Control: no-store');

$message = '';
$error = '';
$logged_in = isset($_SESSION['user_id']);

if ($_SERVER['REQUEST_METHOD'] === 'POST') {
    $action = posted('action');
    if (!token_ok()) {
        http_response_code(400);
        $error = 'Η φόρμα έληξε. Παρακαλώ δοκιμάστε ξανά.';
    } elseif ($action === 'login') {
        $user_id = null;
        $error = try_login(posted('username'), $_POST['password'] ?? '', $user_id);
        if ($error === '') {
            session_regenerate_id(true);
            $_SESSION['user_id'] = $user_id;
            $_SESSION['token'] = bin2hex(random_bytes(32));
            header('Location: /admin/', true, 303);
            exit;
        }
    } elseif (!$logged_in) {
        http_response_code(403);
        $error = 'Πρέπει πρώτα να συνδεθείτε.';
    } elseif ($action === 'logout') {
        $_SESSION = [];
        session_destroy();
        header('Location: /admin/', true, 303);
        exit;
    } elseif ($action === 'title') {
        $title = posted('title');
        if ($title === '') {
            $error = 'Ο τίτλος δεν μπορεί να είναι κενός.';
        } else {
            set_setting('site_title', clip($title, 200));
            $message = 'Ο τίτλος της σελίδας άλλαξε.';
        }
    } elseif ($action === 'add' || $action === 'edit') {
        $title = posted('title');
        $body = posted('body');
        if ($title === '') {
            $error = 'Το άρθρο χρειάζεται τίτλο.';
        } elseif ($action === 'add') {
            $query = db()->prepare('INSERT INTO ' . table('content') . ' (`title`, `body`) VALUES (?, ?)');
            $query->execute([clip($title, 255), $body]);
            $message = 'Το άρθρο προστέθηκε.';
        } else {
            $query = db()->prepare('UPDATE ' . table('content') . ' SET `title` = ?, `body` = ? WHERE `id` = ?');
            $query->execute([clip($title, 255), $body, (int)posted('id')]);
            $message = 'Το άρθρο αποθηκεύτηκε.';
        }
    } elseif ($action === 'delete') {
        $query = db()->prepare('DELETE FROM ' . table('content') . ' WHERE `id` = ?');
        $query->execute([(int)posted('id')]);
        $message = 'Το άρθρο διαγράφηκε.';
    }
}

page_head('Διαχείριση - ' . site_title());
?>
<header><h1>Διαχείριση: <?= e(site_title()) ?></h1></header>
<main>
<?php if ($message !== ''): ?><p class="message"><?= e($message) ?></p><?php endif; ?>
<?php if ($error !== ''): ?><p class="error"><?= e($error) ?></p><?php endif; ?>

<?php if (!$logged_in): ?>
<form class="box" method="post" action="/admin/">
<?= token_field() ?>
<input type="hidden" name="action" value="login">
<label for="username">Όνομα χρήστη</label>
<input type="text" id="username" name="username" autocomplete="username" autofocus>
<label for="password">Κωδικός πρόσβασης</label>
<input type="password" id="password" name="password" autocomplete="current-password">
<button type="submit">Σύνδεση</button>
</form>
<?php else: ?>
<?php $editing = isset($_GET['edit']) ? article((int)$_GET['edit']) : null; ?>
<form class="box" method="post" action="/admin/">
<?= token_field() ?>
<?php if ($editing): ?>
<h2>Επεξεργασία άρθρου</h2>
<input type="hidden" name="action" value="edit">
<input type="hidden" name="id" value="<?= (int)$editing['id'] ?>">
<?php else: ?>
<h2>Νέο άρθρο</h2>
<input type="hidden" name="action" value="add">
<?php endif; ?>
<label for="title">Τίτλος</label>
<input type="text" id="title" name="title" maxlength="255" value="<?= e($editing['title'] ?? '') ?>">
<label for="body">Κείμενο</label>
<textarea id="body" name="body"><?= e($editing['body'] ?? '') ?></textarea>
<button type="submit"><?= $editing ? 'Αποθήκευση' : 'Προσθήκη' ?></button>
<?php if ($editing): ?> <a href="/admin/">Άκυρο</a><?php endif; ?>
</form>

<h2>Άρθρα</h2>
<table>
<tr><th>Τίτλος</th><th>Ημερομηνία</th><th></th></tr>
<?php foreach (articles() as $row): ?>
<tr>
<td><?= e($row['title']) ?></td>
<td><?= e(date('d/m/Y', strtotime($row['created']))) ?></td>
<td>
<a href="/admin/?edit=<?= (int)$row['id'] ?>">Επεξεργασία</a>
<form method="post" action="/admin/" onsubmit="return confirm('Να διαγραφεί το άρθρο;');">
<?= token_field() ?>
<input type="hidden" name="action" value="delete">
<input type="hidden" name="id" value="<?= (int)$row['id'] ?>">
<button type="submit">Διαγραφή</button>
</form>
</td>
</tr>
<?php endforeach; ?>
</table>

<form class="box" method="post" action="/admin/">
<?= token_field() ?>
<input type="hidden" name="action" value="title">
<h2>Τίτλος της σελίδας</h2>
<label for="site-title">Τίτλος</label>
<input type="text" id="site-title" name="title" maxlength="200" value="<?= e(site_title()) ?>">
<button type="submit">Αλλαγή τίτλου</button>
</form>

<form method="post" action="/admin/">
<?= token_field() ?>
<input type="hidden" name="action" value="logout">
<button type="submit">Αποσύνδεση</button>
</form>
<?php endif; ?>
</main>
<footer><a href="/">Αρχική σελίδα</a></footer>
</body></html>
