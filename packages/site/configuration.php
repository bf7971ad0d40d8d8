<?php
// The settings of this pupil's site, filled in when the site is created. Its
// virtual host runs this file before every script (auto_prepend_file), so
// WordPress's code, shared by every site from Debian's package, finds this
// site's folder, database and rules; wp-config.php only starts WordPress.

define('ABSPATH', __DIR__ . '/');

// The database: the site's own account; its password is in dbpassword.php,
// written when the site is created (without it, the installation's default).
define('DB_NAME', '%DB_NAME%');
define('DB_USER', '%DB_USER%');
define('DB_PASSWORD', (static function (): string {
    $password = is_readable(__DIR__ . '/dbpassword.php') ? require __DIR__ . '/dbpassword.php' : null;
    return is_string($password) ? $password : '4682';
})());
define('DB_HOST', '127.0.0.1:%PORT%');
define('DB_CHARSET', 'utf8mb4');
define('DB_COLLATE', '');
$table_prefix = '%PREFIX%_';

// Made when the site was created: its keys and salts, and the upload caps.
$morvane_site = is_readable(__DIR__ . '/site.php') ? require __DIR__ . '/site.php' : [];
foreach (($morvane_site['keys'] ?? []) as $name => $value)
    define($name, $value);
define('MORVANE_UPLOAD_FILE_BYTES', (int) ($morvane_site['upload_file_bytes'] ?? 8 * 1024 * 1024));
define('MORVANE_UPLOAD_SITE_BYTES', (int) ($morvane_site['upload_site_bytes'] ?? 100 * 1024 * 1024));
unset($morvane_site);

// The site's address; its cookies are for this host only.
define('WP_HOME', 'http://%SUBDOMAIN%');
define('WP_SITEURL', 'http://%SUBDOMAIN%');
define('COOKIE_DOMAIN', false);
define('WP_CONTENT_DIR', __DIR__ . '/wp-content');
define('WP_CONTENT_URL', 'http://%SUBDOMAIN%/wp-content');
define('WP_TEMP_DIR', __DIR__ . '/tmp/');

// Safe for a class: no plugins, themes or code installed or edited from the
// admin pages, updates come with Debian's packages, no call to the internet
// (the class may have none) but to the school's own sites.
define('DISALLOW_FILE_MODS', true);
define('DISALLOW_FILE_EDIT', true);
define('AUTOMATIC_UPDATER_DISABLED', true);
define('WP_AUTO_UPDATE_CORE', false);
define('WP_HTTP_BLOCK_EXTERNAL', true);
define('WP_ACCESSIBLE_HOSTS', (static function (string $host): string {
    $school = substr($host, strpos($host, '.') + 1);
    return $school . ',*.' . $school;
})('%SUBDOMAIN%'));
// The scheduled tasks would start by a request of the site to itself.
define('DISABLE_WP_CRON', true);
define('WP_DEBUG', false);

// A request in absolute form ("GET http://host/path", as through a proxy)
// names this site itself; WordPress reads only the path.
if (preg_match('#^https?://[^/]*(/.*)?$#i', $_SERVER['REQUEST_URI'] ?? '', $morvane_uri))
    $_SERVER['REQUEST_URI'] = $morvane_uri[1] ?? '/';
unset($morvane_uri);

// A class reading the site at once is answered from its page cache.
require __DIR__ . '/page-cache.php';
