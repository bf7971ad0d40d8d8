<?php
// What every page of the site shares: the database (prepared statements
// only), the site's settings, the session with its form token, escaping.
require_once dirname(__DIR__) . '/configuration.php';

header('Content-Type: text/html; charset=UTF-8');
header('X-Content-Type-Options: nosniff');
header('X-Frame-Options: SAMEORIGIN');

function site_config(): SiteConfig
{
    static $config = null;
    return $config ??= new SiteConfig();
}

function db(): PDO
{
    static $pdo = null;
    if ($pdo === null) {
        $config = site_config();
        try {
            $pdo = new PDO(
                'mysql:host=' . $config->host . ';port=' . (int)$config->port . ';dbname=' . $config->db . ';charset=utf8mb4',
                $config->user,
                $config->password(),
                [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_EMULATE_PREPARES => false,
                 PDO::ATTR_DEFAULT_FETCH_MODE => PDO::FETCH_ASSOC]
            );
        } catch (PDOException $e) {
            error_log('site database: ' . $e->getMessage());
            http_response_code(503);
            echo '<!DOCTYPE html><html lang="el"><meta charset="UTF-8"><title>Σφάλμα</title>'
                . '<p>Δεν ήταν δυνατή η σύνδεση με τη βάση δεδομένων της σελίδας.</p></html>';
            exit;
        }
    }
    return $pdo;
}

// A table's name with the site's prefix (names are fixed here, never input).
function table(string $name): string
{
    return '`' . site_config()->dbprefix . $name . '`';
}

function e(?string $text): string
{
    return htmlspecialchars((string)$text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
}

function setting(string $name, string $fallback = ''): string
{
    $query = db()->prepare('SELECT `value` FROM ' . table('settings') . ' WHERE `name` = ?');
    $query->execute([$name]);
    $value = $query->fetchColumn();
    return $value === false ? $fallback : (string)$value;
}

function set_setting(string $name, string $value): void
{
    $query = db()->prepare('INSERT INTO ' . table('settings') . ' (`name`, `value`) VALUES (?, ?)'
        . ' ON DUPLICATE KEY UPDATE `value` = VALUES(`value`)');
    $query->execute([$name, $value]);
}

function site_title(): string
{
    return setting('site_title', site_config()->sitename);
}

function articles(): array
{
    return db()->query('SELECT `id`, `title`, `body`, `created` FROM ' . table('content') . ' ORDER BY `created` DESC, `id` DESC')
        ->fetchAll();
}

function article(int $id): ?array
{
    $query = db()->prepare('SELECT `id`, `title`, `body` FROM ' . table('content') . ' WHERE `id` = ?');
    $query->execute([$id]);
    $row = $query->fetch();
    return $row === false ? null : $row;
}

// This site's own name for its sessions: every pupil's site runs as the same
// web server account, so the site's folder tells them apart.
function site_id(): string
{
    return substr(hash('sha256', (string)realpath(dirname(__DIR__))), 0, 20);
}

// A session of this site alone: its own folder (so a session id of another
// site is unknown here, and the strict mode of php.ini gives a fresh one), its
// own cookie name, and the site recorded in it and checked on every page.
function start_session(): void
{
    if (session_status() === PHP_SESSION_ACTIVE) {
        return;
    }
    $folder = rtrim((string)ini_get('session.save_path'), '/') . '/' . site_id();
    if (!is_dir($folder) && !@mkdir($folder, 0700) && !is_dir($folder)) {
        error_log('site sessions: cannot make ' . $folder);
        http_response_code(503);
        exit;
    }
    session_save_path($folder);
    session_name('site_' . site_id());
    session_set_cookie_params(['lifetime' => 0, 'path' => '/', 'httponly' => true, 'samesite' => 'Lax']);
    session_start();
    if (($_SESSION['site'] ?? site_id()) !== site_id()) {
        $_SESSION = [];
        session_regenerate_id(true);
    }
    $_SESSION['site'] = site_id();
    if (empty($_SESSION['token'])) {
        $_SESSION['token'] = bin2hex(random_bytes(32));
    }
}

// The administrator's login, one at a time per site: after three wrong
// passwords in a row every further try must wait, 1 s and then twice as long
// after each new failure (at most 5 minutes); the right password resets it.
// '' when logged in as that user (its id in $user_id), else the message.
function try_login(string $username, $password, ?int &$user_id): string
{
    $pdo = db();
    $pdo->prepare('INSERT IGNORE INTO ' . table('settings') . ' (`name`, `value`) VALUES (?, ?)')
        ->execute(['login_throttle', '0:0']);
    $pdo->beginTransaction();
    $query = $pdo->prepare('SELECT `value` FROM ' . table('settings') . ' WHERE `name` = ? FOR UPDATE');
    $query->execute(['login_throttle']);
    [$failures, $until] = array_map('intval', explode(':', (string)$query->fetchColumn() . ':0'));
    $now = time();
    if ($now < $until) {
        $pdo->commit();
        return 'Πολλές αποτυχημένες προσπάθειες σύνδεσης. Δοκιμάστε ξανά σε ' . ($until - $now) . ' δευτερόλεπτα.';
    }
    $query = $pdo->prepare('SELECT `id`, `password` FROM ' . table('users') . ' WHERE `username` = ?');
    $query->execute([$username]);
    $user = $query->fetch();
    $ok = $user && is_string($password) && password_verify($password, $user['password']);
    $failures = $ok ? 0 : $failures + 1;
    $until = $failures >= 3 ? $now + min(1 << min($failures - 3, 9), 300) : 0;
    $pdo->prepare('UPDATE ' . table('settings') . ' SET `value` = ? WHERE `name` = ?')
        ->execute([$failures . ':' . $until, 'login_throttle']);
    $pdo->commit();
    if (!$ok) {
        return 'Λάθος όνομα χρήστη ή κωδικός πρόσβασης.';
    }
    $user_id = (int)$user['id'];
    return '';
}

// The hidden field every form carries, and its check on every POST.
function token_field(): string
{
    return '<input type="hidden" name="token" value="' . e($_SESSION['token']) . '">';
}

function token_ok(): bool
{
    $sent = $_POST['token'] ?? '';
    return is_string($sent) && isset($_SESSION['token']) && hash_equals($_SESSION['token'], $sent);
}

// At most $length characters of a UTF-8 text.
function clip(string $text, int $length): string
{
    return preg_match('/^.{0,' . max(0, $length) . '}/su', $text, $match) === 1 ? $match[0] : '';
}

function posted(string $name): string
{
    $value = $_POST[$name] ?? '';
    return is_string($value) ? trim($value) : '';
}

function page_head(string $title): void
{
    echo '<!DOCTYPE html><html lang="el"><head><meta charset="UTF-8">'
        . '<meta name="viewport" content="width=device-width, initial-scale=1">'
        . '<title>' . e($title) . '</title><link rel="stylesheet" href="/style.css"></head><body>';
}
