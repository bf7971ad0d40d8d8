<!DOCTYPE html>
<html lang="[[language]]">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=[[characterset]]">
<title>[[pagetitle]]</title>
<link rel="stylesheet" type="text/css" href="[[theme_path]]/morvane.css">
</head>
<body scroll="no">
<div id="page">

  <div id="top">
    <img class="logo" src="[[theme_path]]/images/logo.svg" alt="">
    <div class="heading">
      <h1>[[pagetitle]]</h1>
      <p>Καλώς ήρθες! Διάλεξε ένα παιχνίδι ή φτιάξε τη δική σου ιστοσελίδα.</p>
    </div>
    <a class="exit" name="exit" style="display:[[exit-button]]" title="Κλείσιμο του προγράμματος">Έξοδος</a>
  </div>

  <div id="games" class="panel">
    <h2>Παιχνίδια με το ποντίκι και το πληκτρολόγιο</h2>
    <div class="grid">
      <a class="game g-click" name="run" rel="click">Απλό κλικ</a>
      <a class="game g-doubleclick" name="run" rel="doubleclick">Διπλό κλικ</a>
      <a class="game g-rightclick" name="run" rel="rightclick">Δεξί κλικ</a>
      <a class="game g-moveclick" name="run" rel="moveclick">Κίνηση και κλικ</a>
      <a class="game g-move" name="run" rel="move">Ακολούθησε τα ίχνη</a>
      <a class="game g-dragndrop" name="run" rel="dragndrop">Σύρε και άφησε</a>
      <a class="game g-rightclickselect" name="run" rel="rightclickselect">Δεξί κλικ και επιλογή</a>
      <a class="game g-backspacedelete" name="run" rel="backspacedelete">Σβήσε το γράμμα</a>
      <a class="game g-keyboard" name="run" rel="keyboard">Γράμματα που πέφτουν</a>
    </div>
  </div>

  <div id="side">
    <div id="mysite" class="panel">
      <h2>Η δική μου ιστοσελίδα</h2>
      <label for="username">Όνομα χρήστη</label>
      <input type="text" id="username" name="username" maxlength="20" autocomplete="off">
      <label for="password">Κωδικός διαχείρισης</label>
      <input type="password" id="password" name="password" maxlength="20" placeholder="κενό: ένας τυχαίος">
      <a class="button" name="create">Φτιάξε την ιστοσελίδα μου</a>
    </div>

    <div id="classmates" class="panel">
      <h2>Οι ιστοσελίδες της τάξης</h2>
      <input type="hidden" id="urls" name="urls" value="">
      <a id="load-urls" name="load-urls"></a>
      <ul id="sites"><li class="empty">Δεν υπάρχει ακόμη καμία ιστοσελίδα.</li></ul>
    </div>

    <div id="commercial">
<!-- COMMERCIAL -->
    </div>

    <div id="links">
      <a class="visit" name="visit" rel="https://www.sch.gr/">Πανελλήνιο Σχολικό Δίκτυο</a>
      <a class="visit" name="visit" rel="[[theme_path]]/help.html">Βοήθεια</a>
    </div>
  </div>

</div>
<script type="text/javascript" src="morvane.js"></script>
</body>
</html>
