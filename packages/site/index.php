<?php
// The home page: the site's title and the pupil's articles, newest first.
require __DIR__ . '/includes/site.php';

$title = site_title();
page_head($title);
?>
<header><h1><?= e($title) ?></h1></header>
<main>
<?php $list = articles(); ?>
<?php if (!$list): ?>
<p class="empty">Δεν υπάρχουν ακόμη άρθρα.</p>
<?php endif; ?>
<?php foreach ($list as $row): ?>
<article>
<h2><?= e($row['title']) ?></h2>
<p class="date"><?= e(date('d/m/Y', strtotime($row['created']))) ?></p>
<div class="body"><?= nl2br(e($row['body'])) ?></div>
</article>
<?php endforeach; ?>
</main>
<footer><a href="/admin/">Διαχείριση</a></footer>
</body></html>
