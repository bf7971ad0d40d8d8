<?php
// The front end asks whether the school web server answers: a form POST
// with t=1 gets the text OK.
header('Content-Type: text/plain; charset=UTF-8');
header('Cache-Control: no-store');
if (($_SERVER['REQUEST_METHOD'] ?? '') === 'POST' && ($_POST['t'] ?? '') === '1') {
    echo 'OK';
} else {
    http_response_code(400);
}
