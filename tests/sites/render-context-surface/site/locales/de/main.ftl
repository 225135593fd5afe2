footnote-marker = Anmerkung
series-index = Alle Reihen
series-index-about = Jede Reihe des Handbuchs
series-basics = Die Grundlagen
series-basics-about = Hier anfangen
series-extras = Extras
