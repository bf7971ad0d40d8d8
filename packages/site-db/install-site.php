<?php
// Runs Debian's WordPress installer once against the build's throwaway
// database and leaves in it the site every pupil starts from: Greek, the
// administrator "admin", the greeting page as the home page, nothing that
// calls out. make-db-sql dumps the result with the names put back as
// placeholders.
//   php install-site.php CODE_FOLDER CONTENT_FOLDER SOCKET

[, $code, $content, $socket] = $argv;

const BUILD_HOST = 'mvbuildhost.invalid';
define('ABSPATH', rtrim($code, '/') . '/');
define('WP_CONTENT_DIR', $content);
define('DB_NAME', 'site');
define('DB_USER', 'root');
define('DB_PASSWORD', '');
define('DB_HOST', 'localhost:' . $socket);
define('DB_CHARSET', 'utf8mb4');
define('DB_COLLATE', '');
define('WP_INSTALLING', true);
define('WP_HOME', 'http://' . BUILD_HOST);
define('WP_SITEURL', 'http://' . BUILD_HOST);
define('WP_HTTP_BLOCK_EXTERNAL', true);
define('DISABLE_WP_CRON', true);
$table_prefix = 'mvbuildpfx_';
$_SERVER['HTTP_HOST'] = BUILD_HOST;
$_SERVER['REQUEST_URI'] = '/';
$_SERVER['SERVER_NAME'] = BUILD_HOST;

// The installer mails the administrator; the build has no mail to send.
function wp_mail()
{
    return true;
}

require ABSPATH . 'wp-settings.php';
require_once ABSPATH . 'wp-admin/includes/upgrade.php';

if (!load_default_textdomain('el')) {
    fwrite(STDERR, "no Greek language files in " . WP_LANG_DIR . "\n");
    exit(1);
}
$GLOBALS['wp_locale'] = new WP_Locale();
$installed = wp_install(BUILD_HOST, 'admin', 'admin@' . BUILD_HOST, true, '', 'build-time password', 'el');
if (get_option('WPLANG') !== 'el') {
    fwrite(STDERR, "the site's language is not Greek\n");
    exit(1);
}

// The sample post, page and comment make way for the pupil's greeting.
foreach (get_posts(['post_type' => 'any', 'post_status' => 'any', 'numberposts' => -1]) as $post)
    wp_delete_post($post->ID, true);
$greeting = wp_insert_post([
    'post_type' => 'page',
    'post_status' => 'publish',
    'post_author' => $installed['user_id'],
    'post_title' => 'Καλώς ήρθες στη σελίδα ' . BUILD_HOST . '!',
    'post_name' => 'kalos-irthes',
    'comment_status' => 'closed',
    'ping_status' => 'closed',
    'post_content' => "<!-- wp:paragraph -->\n<p>Γεια σου! Αυτή είναι η σελίδα <strong>" . BUILD_HOST
        . "</strong>, η δική σου ιστοσελίδα.</p>\n<!-- /wp:paragraph -->\n\n<!-- wp:paragraph -->\n"
        . "<p>Για να τη φτιάξεις όπως θέλεις, γράψε σελίδες και ανέβασε εικόνες από τη σελίδα διαχείρισης: "
        . "<a href=\"http://" . BUILD_HOST . "/wp-admin/\">http://" . BUILD_HOST . "/wp-admin/</a> "
        . "(όνομα χρήστη: admin).</p>\n<!-- /wp:paragraph -->",
], true);
if (is_wp_error($greeting)) {
    fwrite(STDERR, $greeting->get_error_message() . "\n");
    exit(1);
}

$options = [
    'show_on_front' => 'page',
    'page_on_front' => $greeting,
    'page_for_posts' => 0,
    'wp_page_for_privacy_policy' => 0,
    'blogdescription' => 'Η ιστοσελίδα μου στο σχολείο',
    'timezone_string' => 'Europe/Athens',
    'gmt_offset' => '',
    // No pictures from the internet, no pings to it.
    'show_avatars' => 0,
    'default_pingback_flag' => 0,
    'default_ping_status' => 'closed',
    'ping_sites' => '',
    // The administrator's address is the site's own: never asked to confirm it.
    'admin_email_lifespan' => 4102444800,
    'cron' => ['version' => 2],
];
foreach ($options as $name => $value)
    update_option($name, $value);

// What the run left behind that depends on its moment: transients, the
// password's random salt (the create command sets the password), sessions.
global $wpdb;
$wpdb->query("DELETE FROM {$wpdb->options} WHERE option_name LIKE '%\\_transient\\_%'");
$wpdb->query("DELETE FROM {$wpdb->usermeta} WHERE meta_key = 'session_tokens'");
$wpdb->update($wpdb->users, ['user_pass' => '*', 'user_activation_key' => ''], ['user_login' => 'admin']);
