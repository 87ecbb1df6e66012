// Looking up a host's name without holding up the program's thread: a name
// server that is slow or gone would otherwise freeze the window and ALT-X for
// as long as the system's resolver waits. A numeric address is taken at once;
// a name is looked up on a helper thread (see name_lookup.cpp), whose answer
// waits for the loop, which wakes for it through a descriptor.
#pragma once
#include <cstdint>
#include <string>

struct addrinfo;
struct NameLookup;

// Starts looking up host and port for a TCP stream.
NameLookup* NameLookupStart(const std::string& host, uint16_t port);
// Readable once the answer is there, for the loop's host wait (-1: no helper runs).
int NameLookupWakeFd(const NameLookup& lookup);
// True once the answer is there: then *addresses (null when none, else the
// caller's to free with freeaddrinfo) and *error (getaddrinfo's code, 0 when found).
bool NameLookupDone(NameLookup* lookup, addrinfo** addresses, int* error);
// Frees the lookup; a helper that is still waiting on the resolver finishes on
// its own and frees what it found.
void NameLookupEnd(NameLookup* lookup);

// Tests put a resolver of their own in getaddrinfo's place (null: the system's).
using NameResolver = int (*)(const char* host, const char* service, const addrinfo* hints, addrinfo** result);
void UseNameResolverForTests(NameResolver resolver);
