#pragma once
// What the connection and the session tell whoever records the session (the
// journal): the link hands it every piece read, the session the lines the
// player sends, the login and the ends of the connection.
class session_recorder {
  public:
    virtual ~session_recorder() = default;
    // Connected to the server named "host:port".
    virtual void connection_started(const char* server) = 0;
    // Where the next read may land, with room for capacity bytes, so that
    // the piece is recorded without a copy; nullptr: the link reads into its
    // own memory.
    virtual char* server_piece_room(int capacity) = 0;
    // One piece exactly as read (into the room or elsewhere), before it is
    // decoded; it stays where it is until server_piece_done, which follows
    // its decoding.
    virtual void server_piece(const char* bytes, int length) = 0;
    virtual void server_piece_done() = 0;
    // A line sent to the server; echoed: it was shown in the main display.
    // In password mode only the fact that a line went is kept.
    virtual void player_line(const char* text, bool echoed, bool password) = 0;
    // The login tag named the character.
    virtual void character(const char* name) = 0;
    // The end of the connection, with the message shown.
    virtual void connection_ended(const char* message) = 0;
};
