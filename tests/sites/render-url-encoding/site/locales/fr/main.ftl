feed-title = Nouvelles
series-index = Toutes les séries
series-trip = Le voyage
