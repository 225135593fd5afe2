notes-footer = Made with the notes kit.
