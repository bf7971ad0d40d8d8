// The page's own script: shows the list of the class's sites that the
// program hands over in "urls" (names joined by "|") when it clicks
// "load-urls". Each site becomes a "goto" element holding only its name.
(function () {
    var emptyText = "Δεν υπάρχει ακόμη καμία ιστοσελίδα.";

    function showSites() {
        var value = document.getElementById("urls").value || "";
        var list = document.getElementById("sites");
        while (list.firstChild)
            list.removeChild(list.firstChild);
        var names = value.split("|");
        var shown = 0;
        for (var i = 0; i < names.length; i++) {
            if (names[i] === "")
                continue;
            var item = document.createElement("li");
            var link = document.createElement("a");
            link.setAttribute("name", "goto");
            link.className = "site";
            link.textContent = names[i];
            link.title = "Άνοιξε την ιστοσελίδα " + names[i];
            item.appendChild(link);
            list.appendChild(item);
            shown++;
        }
        if (shown === 0) {
            var none = document.createElement("li");
            none.className = "empty";
            none.textContent = emptyText;
            list.appendChild(none);
        }
    }

    document.getElementById("load-urls").addEventListener("click", showSites);

    // On small screens the program turns the body's scroll attribute to
    // "yes": the page is then made smaller to fit the window, and may scroll
    // if it still does not.
    function fitSmallScreen() {
        var page = document.getElementById("page");
        var scale = Math.min(1, window.innerWidth / 1024, window.innerHeight / 768);
        page.style.zoom = scale > 0.5 ? String(scale) : "0.5";
    }
    if (document.body.getAttribute("scroll") === "yes") {
        document.body.className += " scrolling";
        fitSmallScreen();
        window.addEventListener("resize", fitSmallScreen);
    }

    // Enter in the password box asks for the site, like the button.
    document.getElementById("password").addEventListener("keydown", function (event) {
        if (event.key === "Enter")
            document.querySelector("[name=create]").click();
    });
})();
