docs-hello = Hallo
