series-index = All series
trip-title = The trip
