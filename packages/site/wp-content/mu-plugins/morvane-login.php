<?php
/*
 * Plugin Name: Αναμονή μετά από λάθος κωδικούς
 * Description: Μετά από τρεις λάθος κωδικούς στη σειρά, κάθε νέα προσπάθεια σύνδεσης περιμένει.
 */

// After three wrong passwords in a row each further try waits 1 s, twice as
// long after every new wrong one, at most 5 minutes; the right password
// resets it. The wait is the site's (an option), so a new cookie or another
// browser does not skip it.
const MORVANE_LOGIN_OPTION = 'morvane_login_throttle';

function morvane_login_wait(): int
{
    $state = get_option(MORVANE_LOGIN_OPTION);
    if (!is_array($state) || (int) ($state['failures'] ?? 0) < 3)
        return 0;
    return max(0, (int) ($state['until'] ?? 0) - time());
}

// Last, so that no earlier check's answer lets a waiting login through.
add_filter('authenticate', static function ($user, $username) {
    if ($username === '' || $username === null)
        return $user;
    $wait = morvane_login_wait();
    if ($wait > 0)
        return new WP_Error('morvane_login_wait',
            sprintf('Πολλές αποτυχημένες προσπάθειες σύνδεσης. Δοκιμάστε ξανά σε %d δευτερόλεπτα.', $wait));
    return $user;
}, PHP_INT_MAX, 2);

add_action('wp_login_failed', static function ($username, $error = null): void {
    if ($error instanceof WP_Error && $error->get_error_code() === 'morvane_login_wait')
        return;
    $state = get_option(MORVANE_LOGIN_OPTION);
    $failures = (is_array($state) ? (int) ($state['failures'] ?? 0) : 0) + 1;
    $wait = $failures >= 3 ? min(300, 1 << min($failures - 3, 9)) : 0;
    update_option(MORVANE_LOGIN_OPTION, ['failures' => $failures, 'until' => time() + $wait], false);
}, 10, 2);

add_action('wp_login', static function (): void {
    delete_option(MORVANE_LOGIN_OPTION);
});
