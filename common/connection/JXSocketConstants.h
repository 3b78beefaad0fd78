#pragma once

// Values of the framing on the stream that both peers must share, and the limits this side keeps.

namespace JXSocket
{
// Head and tail magics of a framed message.
inline constexpr char kHeadMagic1[4] = {'T', 'E', 'S', 'T'};
inline constexpr char kHeadMagic2[4] = {'D', 'R', 'I', 'M'};
inline constexpr char kTailMagic1[4] = {'t', 'e', 's', 't'};
inline constexpr char kTailMagic2[4] = {'d', 'r', 'i', 'm'};

inline constexpr unsigned int kHeadSize = 16;
inline constexpr unsigned int kTailSize = 12;

// A body longer than this goes out as three writes (head, body, tail); a shorter one as one.
inline constexpr unsigned int kSingleWriteMaxBody = 1999;

// The largest body length accepted from a peer. Longer bodies are refused before anything is
// allocated for them; the largest body this system sends is far below it.
inline constexpr unsigned int kMaxReceivedBodyLength = 64u * 1024u * 1024u;
// A body is received in pieces of this size, so room grows only as bytes arrive.
inline constexpr unsigned int kReceivePieceSize = 1024u * 1024u;
// An encrypted body longer than one write is encrypted piece by piece as it is sent, and decrypted
// piece by piece as it arrives, so that both ends work on it at the same time.
inline constexpr unsigned int kCipherPieceSize = 128u * 1024u;

// Time-outs, in seconds.
inline constexpr unsigned int kSendStallTimeoutSeconds = 300;
inline constexpr unsigned int kHeadTimeoutWhenDataWaits = 4;
inline constexpr unsigned int kResyncTimeoutSeconds = 2;
inline constexpr unsigned int kConnectWaitMilliseconds = 5000;

// Pieces in which DumpReadBuffer reads and discards.
inline constexpr unsigned int kDumpPieceSize = 64512;

inline constexpr int kListenBacklog = 128;
// Compression is offered for bodies of at least this many bytes.
inline constexpr unsigned int kCompressionCandidateMinimum = 1024;
} // namespace JXSocket
