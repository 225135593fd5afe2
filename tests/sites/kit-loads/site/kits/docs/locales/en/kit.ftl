docs-title = Docs
