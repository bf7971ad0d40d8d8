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

function start_session(): void
{
    if (session_status() === PHP_SESSION_ACTIVE) {
        return;
    }
    session_name('site_session');
    session_set_cookie_params(['lifetime' => 0, 'path' => '/', 'httponly' => true, 'samesite' => 'Lax']);
    session_start();
    if (empty($_SESSION['token'])) {
        $_SESSION['token'] = bin2hex(random_bytes(32));
    }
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
