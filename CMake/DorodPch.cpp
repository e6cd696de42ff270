// Carrier of the shared precompiled header; it defines nothing.
