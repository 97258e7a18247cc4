#include "platform/gtk/gtk_bridge.hpp"

#include <memory>

#include "bridge/gate.hpp"
#include "bridge/scripts.hpp"
#include "platform/gtk/gtk_main_thread.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

constexpr const char* handlerName = "quillion";
constexpr const char* postExpression = "(m) => window.webkit.messageHandlers.quillion.postMessage(m)";

}  // namespace

GtkBridge::GtkBridge(App& app, BackgroundWork& work, const MainWindow& mainWindow,
                     std::string secret)
    : dispatcher_(app), work_(work), main_(mainWindow), secret_(std::move(secret)) {}

void GtkBridge::install(WebKitUserContentManager* contentManager, const std::string& mediaBase) {
    const std::string pagePattern = std::string(bridge::appOrigin) + "/*";
    const char* const allowList[] = {pagePattern.c_str(), nullptr};
    const std::string source = bridge::bridgeScript(secret_, postExpression, mediaBase);
    WebKitUserScript* script = webkit_user_script_new(
        source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
    webkit_user_content_manager_add_script(contentManager, script);
    webkit_user_script_unref(script);

    webkit_user_content_manager_register_script_message_handler_with_reply(contentManager,
                                                                          handlerName, nullptr);
    g_signal_connect(contentManager, "script-message-with-reply-received::quillion",
                     G_CALLBACK(onMessage), this);
}

gboolean GtkBridge::onMessage(WebKitUserContentManager*, JSCValue* value,
                              WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<GtkBridge*>(data);
    // A message that is refused gets no reply of ours; WebKit then settles the page's
    // promise with undefined, which carries nothing.
    if (!self->main_.view || !jsc_value_is_string(value)) {
        return TRUE;
    }
    std::shared_ptr<char> body(jsc_value_to_string(value), g_free);
    const char* pageUri = webkit_web_view_get_uri(self->main_.view);
    // WebKit's objects stay on the main thread: they travel with the work and come back to be
    // used and released there, even when the call is refused.
    auto heldReply = std::make_shared<ScriptReplyPtr>(webkit_script_message_reply_ref(reply));
    auto context = std::make_shared<GObjectPtr<JSCContext>>(retain(jsc_value_get_context(value)));
    // Reading a call carrying a whole document takes a while: off the main thread, so the
    // window keeps answering input meanwhile.
    self->work_.spawn([self, body = std::move(body), pageUri = std::string(pageUri ? pageUri : ""),
                       heldReply = std::move(heldReply), context = std::move(context)]() mutable {
        auto answer = self->dispatcher_.answerMessage(std::string(body.get()), pageUri, self->secret_);
        body.reset();
        if (!answer) {
            runOnMainThread([heldReply = std::move(heldReply), context = std::move(context)] {});
            return;
        }
        runOnMainThread([heldReply = std::move(heldReply), context = std::move(context),
                         answer = std::move(*answer)] {
            g_autoptr(JSCValue) text = jsc_value_new_string(context->get(), answer.c_str());
            webkit_script_message_reply_return_value(heldReply->get(), text);
        });
    });
    return TRUE;
}

}  // namespace quillion::gtk
