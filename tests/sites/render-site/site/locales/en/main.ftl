feed-title = News & notes
