<?php
/*
 * Plugin Name: Κανόνες της τάξης
 * Description: Χωρίς κλήσεις στο διαδίκτυο, χωρίς XML-RPC, με όριο στα αρχεία που ανεβαίνουν.
 */

// No call to the internet: no update checks (Debian's packages update the
// code), no news or remote patterns, no emoji pictures from a CDN.
add_action('init', static function (): void {
    remove_action('init', 'wp_schedule_update_checks');
    remove_action('admin_init', '_maybe_update_core');
    remove_action('admin_init', '_maybe_update_plugins');
    remove_action('admin_init', '_maybe_update_themes');
    remove_action('wp_maybe_auto_update', 'wp_maybe_auto_update');
    remove_action('wp_head', 'print_emoji_detection_script', 7);
    remove_action('admin_print_scripts', 'print_emoji_detection_script');
    remove_action('embed_head', 'print_emoji_detection_script');
    remove_action('wp_print_styles', 'print_emoji_styles');
    remove_action('admin_print_styles', 'print_emoji_styles');
    remove_filter('the_content_feed', 'wp_staticize_emoji');
    remove_filter('comment_text_rss', 'wp_staticize_emoji');
    remove_filter('wp_mail', 'wp_staticize_emoji_for_email');
}, 0);
add_filter('emoji_svg_url', '__return_false');
add_filter('should_load_remote_block_patterns', '__return_false');
add_action('wp_dashboard_setup', static function (): void {
    remove_meta_box('dashboard_primary', 'dashboard', 'side');
});

// XML-RPC off (the virtual host refuses xmlrpc.php too), and nothing that
// advertises it.
add_filter('xmlrpc_enabled', '__return_false');
add_filter('pings_open', '__return_false');
add_filter('wp_headers', static function (array $headers): array {
    unset($headers['X-Pingback']);
    return $headers;
});
remove_action('wp_head', 'rsd_link');
remove_action('wp_head', 'wlwmanifest_link');

// Uploads: at most MORVANE_UPLOAD_FILE_BYTES a file and
// MORVANE_UPLOAD_SITE_BYTES for the whole site.
add_filter('upload_size_limit', static fn ($bytes) => min((int) $bytes, MORVANE_UPLOAD_FILE_BYTES));
$morvane_cap = static function (array $file): array {
    if (!empty($file['error']))
        return $file;
    // A form's upload says its size; the editor's (REST) leaves it to the file.
    $size = isset($file['size']) ? (int) $file['size'] : (int) @filesize($file['tmp_name'] ?? '');
    if ($size > MORVANE_UPLOAD_FILE_BYTES) {
        $file['error'] = sprintf('Το αρχείο είναι μεγαλύτερο από %s, το όριο για κάθε αρχείο.',
            size_format(MORVANE_UPLOAD_FILE_BYTES));
        return $file;
    }
    // Counted afresh (WordPress's own count is kept in a cache that lags).
    $used = 0;
    $folder = wp_upload_dir()['basedir'];
    if (is_dir($folder)) {
        foreach (new RecursiveIteratorIterator(new RecursiveDirectoryIterator($folder, FilesystemIterator::SKIP_DOTS)) as $entry)
            $used += $entry->isFile() ? $entry->getSize() : 0;
    }
    if ($used + $size > MORVANE_UPLOAD_SITE_BYTES)
        $file['error'] = sprintf('Ο χώρος της σελίδας για αρχεία (%s) δεν φτάνει. Σβήστε κάποια αρχεία από τα Πολυμέσα και δοκιμάστε ξανά.',
            size_format(MORVANE_UPLOAD_SITE_BYTES));
    return $file;
};
add_filter('wp_handle_upload_prefilter', $morvane_cap);
add_filter('wp_handle_sideload_prefilter', $morvane_cap);
unset($morvane_cap);
