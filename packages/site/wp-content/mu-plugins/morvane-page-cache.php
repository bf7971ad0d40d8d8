<?php
/*
 * Plugin Name: Γρήγορες σελίδες
 * Description: Οι δημόσιες σελίδες φυλάγονται για λίγο, ώστε όλη η τάξη να τις βλέπει γρήγορα.
 */

// Fills the cache of page-cache.php: a page built for a visitor without an
// account, answered 200 as HTML with no cookie of its own, unless the site
// changed while it was being built.
add_action('template_redirect', static function (): void {
    if (MORVANE_PAGE_CACHE_FILE === null || is_user_logged_in() || is_preview() || is_customize_preview())
        return;
    ob_start(static function (string $page, int $phase): string {
        if (!($phase & PHP_OUTPUT_HANDLER_FINAL) || http_response_code() !== 200 || $page === '')
            return $page;
        foreach (headers_list() as $header) {
            if (stripos($header, 'Set-Cookie:') === 0
                || (stripos($header, 'Content-Type:') === 0 && stripos($header, 'text/html') === false))
                return $page;
        }
        $folder = MORVANE_PAGE_CACHE_FOLDER;
        if (!is_dir($folder))
            @mkdir($folder, 0770);
        if (@filemtime($folder . '/emptied') >= (int) $_SERVER['REQUEST_TIME'])
            return $page;
        $temporary = @tempnam($folder, 'new');
        if ($temporary !== false && @file_put_contents($temporary, $page) === strlen($page))
            @rename($temporary, MORVANE_PAGE_CACHE_FILE);
        elseif ($temporary !== false)
            @unlink($temporary);
        return $page;
    });
}, PHP_INT_MAX);

// Any change of what pages show (posts, pages, menus, comments, users,
// settings) empties the cache; WordPress's own short-lived records do not.
add_filter('query', static function (string $query): string {
    static $emptied = false;
    if (!$emptied && preg_match('/^\s*(INSERT|UPDATE|DELETE|REPLACE)\b/i', $query)
        && !preg_match('/_transient_|_site_transient_|\'cron\'|session_tokens|dirsize_cache|morvane_login_throttle/', $query)) {
        if (is_dir(MORVANE_PAGE_CACHE_FOLDER)) {
            @touch(MORVANE_PAGE_CACHE_FOLDER . '/emptied');
            foreach (glob(MORVANE_PAGE_CACHE_FOLDER . '/*.html') ?: [] as $file)
                @unlink($file);
        }
        $emptied = true;
    }
    return $query;
});
