#pragma once
// The Content-Security-Policy sent with every answer of the app server.
#include <string>

#include "host/core/app/product.hpp"

namespace uk {

// Nothing may load from elsewhere; the page may open secure web sockets only to the journal
// server's host (`server`, then `ai.server`), and only when that address is https.
std::string contentSecurityPolicy(const Product& product);

}  // namespace uk
