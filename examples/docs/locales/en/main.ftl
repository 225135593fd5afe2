site-title = Quill
nav-news = News
no-news = No news yet.
feed-title = Quill news
table-scroll = Scrollable table
language-en = English
language-de = Deutsch
news-count = { $count ->
    [one] One article
   *[other] { NUMBER($count) } articles
}
published-on = Published on { DATETIME($date, dateStyle: "long") }
