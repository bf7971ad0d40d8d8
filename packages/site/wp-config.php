<?php
// WordPress starts here; this site's settings are in configuration.php,
// which the virtual host has run before.
if (!defined('ABSPATH'))
    require __DIR__ . '/configuration.php';
require_once ABSPATH . 'wp-settings.php';
