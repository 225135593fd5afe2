feed-title = News
series-index = All series
series-trip = The trip
