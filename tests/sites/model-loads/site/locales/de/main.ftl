trip-title = Die Reise
