<?php
// The school site's home page: the pupils' sites of domains.txt, each as a
// link. The front end writes that file as "OK", an empty line, then one host
// name a line (CR LF, Greek code page 1253).
header('Content-Type: text/html; charset=UTF-8');
$names = [];
$text = @file_get_contents(__DIR__ . '/domains.txt');
if ($text !== false) {
    $text = @iconv('WINDOWS-1253', 'UTF-8//IGNORE', $text);
    foreach (preg_split('/\r\n|\n|\r/', (string)$text) as $index => $line) {
        $line = trim($line);
        if ($line !== '' && !($index === 0 && $line === 'OK')) {
            $names[] = $line;
        }
    }
}
function e(string $text): string
{
    return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
}
?>
<!DOCTYPE html>
<html lang="el">
<head>
<meta charset="UTF-8">
<title>Οι σελίδες των μαθητών</title>
<style>
body { font-family: "Liberation Sans", Arial, sans-serif; margin: 2em; color: #222; }
h1 { font-size: 1.6em; }
li { margin: .3em 0; font-size: 1.1em; }
</style>
</head>
<body>
<h1>Οι σελίδες των μαθητών</h1>
<?php if (!$names): ?>
<p>Δεν υπάρχουν ακόμη σελίδες μαθητών.</p>
<?php else: ?>
<ul>
<?php foreach ($names as $name): ?>
<li><a href="http://<?= e($name) ?>/"><?= e($name) ?></a></li>
<?php endforeach; ?>
</ul>
<?php endif; ?>
</body>
</html>
