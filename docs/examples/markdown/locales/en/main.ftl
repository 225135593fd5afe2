table-scroll = Scrollable table
footnote-toggle = Show note
