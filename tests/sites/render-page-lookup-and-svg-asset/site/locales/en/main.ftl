series-index = Series
trip-title = The trip
