docs-hello = Hello
