site-title = Field notes
feed-title = Field notes: new posts
posts-count = { $count ->
    [one] One post
   *[other] { $count } posts
}
