// Lets a person zoom pages made for feature phones, which often pin the zoom with a
// viewport of "maximum-scale=1" or "user-scalable=no".
function increaseMaxZoomFactor_a14dfdd8169f70f() {
  var metas = document.getElementsByTagName('meta');
  var found = false;
  for (var i = 0; i < metas.length; i++) {
    if (metas[i].name && metas[i].name.toLowerCase() === 'viewport') {
      metas[i].content = 'width=device-width, initial-scale=1.0, maximum-scale=10.0, user-scalable=yes';
      found = true;
    }
  }
  if (!found && document.head) {
    var meta = document.createElement('meta');
    meta.name = 'viewport';
    meta.content = 'width=device-width, initial-scale=1.0, maximum-scale=10.0, user-scalable=yes';
    document.head.appendChild(meta);
  }
}
