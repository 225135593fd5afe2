site-title = Quill
nav-news = Neuigkeiten
no-news = Noch keine Neuigkeiten.
feed-title = Quill-Neuigkeiten
table-scroll = Verschiebbare Tabelle
language-en = English
language-de = Deutsch
news-count = { $count ->
    [one] Ein Artikel
   *[other] { NUMBER($count) } Artikel
}
published-on = Veröffentlicht am { DATETIME($date, dateStyle: "long") }
