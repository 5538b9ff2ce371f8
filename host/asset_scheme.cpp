/*
 * Answers WebKit's requests on the private scheme from memory. Registration hands WebKit one
 * callback, which passes each request's URL to serve_asset with the compiled-in table and turns
 * the returned status, content type, headers and body into WebKit's objects. An asset that cannot
 * be served takes the same path as one that can: it is a complete response with an error status
 * and text, not a failed request.
 */
#include "host/asset_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "host/core/asset_serving.hpp"
#include "host/core/asset_table.hpp"
#include "host/g_object_ptr.hpp"

namespace fuelog::host {

namespace {

void destroy_body(gpointer body) { delete static_cast<std::string*>(body); }

void answer_request(WebKitURISchemeRequest* request, gpointer /*user_data*/) {
  AssetResponse asset = serve_asset(webkit_uri_scheme_request_get_uri(request), compiled_assets());

  // The body moves to the heap because WebKit may read the stream after this function has
  // returned. The GBytes points into the string without copying it, and destroy_body deletes the
  // string when the last reference to the bytes goes.
  auto* body = new std::string(std::move(asset.body));
  const auto body_size = static_cast<gint64>(body->size());
  auto bytes = BytesPtr::adopt(
      g_bytes_new_with_free_func(body->data(), body->size(), destroy_body, body));
  auto stream = g_object_ptr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response =
      g_object_ptr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), body_size));

  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(asset.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), asset.content_type.c_str());

  // The page reads the headers through fetch(), so the content type is sent as a header as
  // well and not only as the response's MIME type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const HttpHeader& header : asset.headers) {
    soup_message_headers_replace(headers, header.name.c_str(), header.value.c_str());
  }
  if (!asset.content_type.empty()) {
    // Set after the loop, so it replaces a Content-Type that the header list might hold.
    soup_message_headers_replace(headers, "Content-Type", asset.content_type.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership

  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  const std::string scheme(kSchemeName);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace fuelog::host
