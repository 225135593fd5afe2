greeting = Hallo, { $name!
