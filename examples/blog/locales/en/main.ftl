site-title = Field notes
site-tagline = Walks, bread and woodwork, written down.
feed-title = Field notes: new posts
feed-link = Atom feed
footer-text = Written by Ada. Built with Zarvo, without a single script.
skip-to-content = Skip to content
nav-label = Site
nav-posts = Posts
nav-tags = Tags
nav-series = Series
nav-about = About
latest = Latest posts
all-posts = All { $count } posts
topics = Topics
posts-count = { $count ->
    [one] One post
   *[other] { $count } posts
}
reading-time = { $minutes } min read
tagged = Posts tagged “{ $tag }”
tags-intro = Every tag, with the number of posts that carry it.
pagination-label = Pages
page-number = Page { $number } of { $count }
newer = Newer posts
older = Older posts
previous-post = Previous post
next-post = Next post
series-index-title = Series
series-index-description = Posts that belong together, in the order to read them.
series-workbench = Building a workbench
series-workbench-description = A bench with a laminated beech top, drawbored pine legs and a leg vise, in three parts.
series-part = Part { $number } of { $total } of the series
series-previous = Previous part
series-next = Next part
table-scroll = Scrollable table
note-marker = Show note { $number }
