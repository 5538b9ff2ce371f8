// Installed by the host before any script of the page runs. window.HostBridge.invoke(cmd,
// payload) sends one command over WebKit's script message channel and returns a Promise of
// the command's JSON answer; it rejects with the failure text, always as a plain string, so
// the page can log it as it stands.
(function installHostBridge() {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, 'HostBridge')) return;

  function failureText(error) {
    return typeof error === 'string' ? error : (error && error.message) || String(error);
  }

  function invoke(cmd, payload) {
    return new Promise(function (resolve, reject) {
      try {
        var name = String(cmd);
        var payloadText;
        try {
          payloadText = JSON.stringify(payload ?? {});
        } catch (error) {
          reject('the payload of ' + name + ' cannot be sent as JSON: ' + failureText(error));
          return;
        }
        if (typeof payloadText !== 'string') {
          reject('the payload of ' + name + ' cannot be sent as JSON');
          return;
        }
        var channel = window.webkit && window.webkit.messageHandlers
          && window.webkit.messageHandlers.fuelog;
        if (!channel) {
          reject('the host channel is not available');
          return;
        }
        Promise.resolve(channel.postMessage({ cmd: name, payload: payloadText })).then(
          function (replyText) {
            try {
              resolve(JSON.parse(replyText));
            } catch (error) {
              reject('the answer to ' + name + ' is not JSON: ' + failureText(error));
            }
          },
          function (error) {
            reject(failureText(error));
          });
      } catch (error) {
        reject(failureText(error));
      }
    });
  }

  Object.defineProperty(window, 'HostBridge', {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: true,
  });
})();
