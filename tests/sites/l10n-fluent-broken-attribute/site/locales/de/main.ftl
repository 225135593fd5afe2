# The greeting of the home page.
greeting = Hallo
    .title
