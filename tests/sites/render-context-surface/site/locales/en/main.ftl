footnote-marker = Note
series-index = All series
series-index-about = Every series of the guide
series-basics = The basics
series-basics-about = Start here
series-extras = Extras
