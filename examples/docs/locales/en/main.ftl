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
site-tagline = Plain notes, found in an instant.
skip-to-content = Skip to content
nav-label = Main
nav-guide = Guide
language-label = Language
guide-contents = Guide contents
toc-title = On this page
breadcrumbs-label = Breadcrumbs
chapter-previous = Previous
chapter-next = Next
chapters-label = Chapters
search-label = Search
search-placeholder = Search the guide
search-button = Search
search-hint = Type one or more words: the guide's pages that contain all of them are listed, best first.
search-loading = Searching…
search-failed = The search index could not be loaded.
search-none = No page of the guide matches “{ $query }”.
search-found-one = One page matches “{ $query }”.
search-found-other = { $count } pages match “{ $query }”.
search-noscript = The search runs in your browser and needs JavaScript. Every page of the guide is also listed in its contents.
home-start = Read the guide
home-install = Install Quill
home-news = Latest news
all-news = All news
feed-link = News feed
footer-text = Quill is a made-up program; this site is an example of Zarvo.
# The 404 page, which only the default locale has: a host shows the
# 404.html at the top of the output for every missing path.
not-found-text = Nothing is published at this address. The page may have moved, or the link that led here may be mistyped.
not-found-home = Go to the home page
