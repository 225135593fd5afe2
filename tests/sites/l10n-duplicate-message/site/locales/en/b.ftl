# Greetings again.
bye = Bye
hello = Hello again
