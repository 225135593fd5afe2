series-index = All series
tour-title = The tour
