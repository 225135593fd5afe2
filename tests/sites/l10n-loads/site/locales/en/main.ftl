-brand = Zarvo
table-scroll = Scroll { -brand } tables
note-marker = { $number ->
    [one] first
   *[other] { $number }
}
