<?php
// The site's public pages as a visitor without an account sees them, kept for
// an hour in tmp/pages/ so that a class reading the site at once is answered
// from a file instead of WordPress building the same page again. The
// mu-plugin morvane-page-cache.php fills it and empties it on every change of
// the site's content. Run by configuration.php before WordPress loads.

function morvane_page_cache_file(): ?string
{
    if (PHP_SAPI === 'cli' || ($_SERVER['REQUEST_METHOD'] ?? '') !== 'GET'
        || basename($_SERVER['SCRIPT_FILENAME'] ?? '') !== 'index.php'
        || dirname($_SERVER['SCRIPT_FILENAME']) !== rtrim($_SERVER['DOCUMENT_ROOT'] ?? '', '/'))
        return null;
    // Only the site's own pages by their numbers, so that made-up addresses
    // cannot fill the folder.
    $path = strtok($_SERVER['REQUEST_URI'] ?? '', '?');
    if (($path !== '/' && $path !== '/index.php')
        || !preg_match('/^((page_id|p|paged|cat|tag_id|attachment_id)=\d{1,10}(&|$))*$/', $_SERVER['QUERY_STRING'] ?? ''))
        return null;
    // Logged in, a comment's author, a protected post's reader: their own page.
    foreach (array_keys($_COOKIE) as $name) {
        if (preg_match('/^(wordpress|wp-postpass|comment_author|wp-settings)/', $name))
            return null;
    }
    return MORVANE_PAGE_CACHE_FOLDER . '/' . md5(($_SERVER['HTTP_HOST'] ?? '') . ' ' . ($_SERVER['REQUEST_URI'] ?? '')) . '.html';
}

define('MORVANE_PAGE_CACHE_FOLDER', __DIR__ . '/tmp/pages');
define('MORVANE_PAGE_CACHE_SECONDS', 3600);
define('MORVANE_PAGE_CACHE_FILE', morvane_page_cache_file());
if (MORVANE_PAGE_CACHE_FILE !== null) {
    $morvane_page = @filemtime(MORVANE_PAGE_CACHE_FILE);
    if ($morvane_page !== false && $morvane_page > time() - MORVANE_PAGE_CACHE_SECONDS) {
        header('Content-Type: text/html; charset=UTF-8');
        if (@readfile(MORVANE_PAGE_CACHE_FILE) !== false)
            exit;
        header_remove('Content-Type');
    }
    unset($morvane_page);
}
