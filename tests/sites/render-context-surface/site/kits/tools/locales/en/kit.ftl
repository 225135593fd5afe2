tools-name = Tools
