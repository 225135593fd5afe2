note-toggle = Show note
