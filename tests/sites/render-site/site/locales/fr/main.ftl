feed-title = Nouvelles
