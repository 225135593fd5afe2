table-scroll = Scroll the table
note-marker = Note { $number }
series-index = Series
series-guide = Guide
feed-title = News
