/*
 * Assembles HTML answers in layers: StatusPage writes a small page around StatusText and passes it
 * to HtmlPage, which sets the content type and calls AddStandardHeaders. Headers are appended, not
 * replaced, so a second AddStandardHeaders on one response would send them twice.
 */
#include "web/server/response_headers.h"

#include <string>

namespace tovik::web {

void AddStandardHeaders(HttpResponse& response, bool tls, Caching caching) {
  // Everything must come from the site itself. Inline scripts and styles are blocked too, so a
  // page has to link its stylesheet as a file.
  response.Add("Content-Security-Policy",
               "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; "
               "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'self'");
  response.Add("X-Content-Type-Options", "nosniff");
  response.Add("Referrer-Policy", "no-referrer");
  // no-store forbids keeping a copy; no-cache allows one that is checked with the server before
  // each use.
  response.Add("Cache-Control", caching == Caching::kNever ? "no-store" : "no-cache");
  // 31536000 seconds are 365 days.
  if (tls) response.Add("Strict-Transport-Security", "max-age=31536000");
}

std::string_view StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 303:
      return "See Other";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Content Too Large";
    case 415:
      return "Unsupported Media Type";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

HttpResponse StatusPage(int status, bool tls) {
  // Needs no escaping: it is a number and a fixed text, "404 Not Found" or, for an unlisted
  // status, "418 Error".
  std::string title = std::to_string(status) + " " + std::string(StatusText(status));
  return HtmlPage(status,
                  "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
                      title + "</title></head><body><h1>" + title + "</h1></body></html>\n",
                  tls);
}

HttpResponse HtmlPage(int status, std::string body, bool tls) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  response.Add("Content-Type", "text/html; charset=utf-8");
  AddStandardHeaders(response, tls);
  return response;
}

}  // namespace tovik::web
