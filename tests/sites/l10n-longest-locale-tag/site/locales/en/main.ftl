things = { $count ->
    [one] one thing
   *[other] { $count } things
}
share = { NUMBER($value, minimumFractionDigits: 2) } shared
published = published { DATETIME($date, dateStyle: "long") }
