series-index = All series
series-trip = The trip
