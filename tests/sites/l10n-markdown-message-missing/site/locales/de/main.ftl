table-scroll = Tabelle scrollen
