<?php
// The settings of this pupil's site, filled in when the site is created.
class SiteConfig
{
    public $sitename = 'Η σελίδα μου';
    public $live_site = 'http://%SUBDOMAIN%';
    public $host = '127.0.0.1';
    public $port = '%PORT%';
    public $user = '%DB_USER%';
    public $db = '%DB_NAME%';
    public $dbprefix = '%PREFIX%_';
    public $log_path = '%PATH%/htdocs/logs';
    public $tmp_path = '%PATH%/htdocs/tmp';

    // The database account's password lives in dbpassword.php beside this
    // file (written when the site is created, from the installation's
    // setting); without it, the installation's default.
    public function password(): string
    {
        $file = __DIR__ . '/dbpassword.php';
        if (is_file($file) && is_readable($file)) {
            $password = require $file;
            if (is_string($password)) {
                return $password;
            }
        }
        return '4682';
    }
}
