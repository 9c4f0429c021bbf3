// The map page: the vehicle's track drawn from the values the program writes
// into the hidden inputs. The program calls setMap once the document is
// complete, refreshMap for each drawn fix and clearPaths on every reset; a
// click on the track reports the segment's time through the host object.
// Nothing here is fetched from the network but the map tiles.
'use strict';

var map = null;
var trackPoints = [];   // every drawn point of the track, in order
var pieces = [];        // the clickable line through them, in pieces
var segments = [];      // the video time of the step from trackPoints[i] to [i + 1]
var markers = [];       // "Start Point", then the car or "End Point"
var icons = [];         // the 16 heading icons, north first, clockwise
var lng = 0, lat = 0;   // the last point drawn
var firstPoint = true;
var lastIndex = null;
var segmentStart = null;
var unusable = false;
var panTarget = null;   // panning waits for the next frame: a burst of fixes pans once
var dirtyPieces = [];   // pieces with points not drawn yet, redrawn once a frame
var framePending = false;
var host = null;

// A piece of the line holds at most this many points: adding a point redraws
// only its piece, so a long drive costs the same for every fix.
var kPiecePoints = 64;
var kLineStyle = { color: '#FF0000', opacity: 0.5, weight: 7 };

var kTileUrl = 'https://tile.openstreetmap.org/{z}/{x}/{y}.png';
var kAttribution = '&copy; <a href="https://www.openstreetmap.org/copyright">OpenStreetMap</a> contributors';

function field(id) { return document.getElementById(id).value; }
function number(id) { var v = parseFloat(field(id)); return isFinite(v) ? v : 0; }

// Every page of the map keeps this name for the road-selection callback.
window.external = {
  OnSelectRoad: function (t) { if (host) host.OnSelectRoad(t); }
};

function headingIcon(degrees) {
  var svg = '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">' +
      '<g transform="rotate(' + degrees + ' 16 16)">' +
      '<circle cx="16" cy="16" r="13" fill="#ffffff" fill-opacity="0.85" stroke="#1a4fb5" stroke-width="2"/>' +
      '<path d="M16 5 L23 24 L16 20 L9 24 Z" fill="#1a4fb5"/></g></svg>';
  return L.icon({ iconUrl: 'data:image/svg+xml;base64,' + btoa(svg), iconSize: [32, 32], iconAnchor: [16, 16] });
}

// Course to icon: each sector is 22.5 degrees wide around its direction.
function iconIndex(angle) {
  var limits = [349, 326, 304, 281, 259, 236, 214, 191, 169, 146, 124, 101, 79, 56, 34, 11];
  for (var i = 0; i < limits.length; ++i)
    if (angle > limits[i]) return i === 0 ? 0 : 16 - i;
  return 0;
}

function fail() {
  unusable = true;
  document.getElementById('map_canvas').textContent = 'Internet connect fail!';
  window.external.OnSelectRoad(-1);
}

function connectHost() {
  if (typeof QWebChannel === 'undefined' || typeof qt === 'undefined') return;
  new QWebChannel(qt.webChannelTransport, function (channel) { host = channel.objects.mapHost; });
}

function setMap() {
  lng = number('map_lng');
  lat = number('map_lat');
  if (map) return true;
  if (typeof L === 'undefined') { fail(); return false; }
  try {
    for (var i = 0; i < 16; ++i) icons.push(headingIcon(i * 22.5));
    map = L.map('map_canvas', { preferCanvas: true, zoomControl: true })
              .setView([number('default_lat'), number('default_lng')], 16);
    var tiles = L.tileLayer(kTileUrl, { maxZoom: 19, attribution: kAttribution });
    var notice = document.getElementById('map_notice');
    // Without a network the track still draws on the plain background.
    tiles.on('tileerror', function () { notice.style.display = 'block'; });
    tiles.on('tileload', function () { notice.style.display = 'none'; });
    tiles.addTo(map);
    clearPaths();
    return true;
  } catch (e) {
    fail();
    return false;
  }
}

function hideAllMarkers() {
  for (var i = 0; i < markers.length; ++i) map.removeLayer(markers[i]);
  markers = [];
}

function addMarker(point, title, icon) {
  var options = { title: title };
  if (icon) options.icon = icon;
  markers.push(L.marker(point, options).addTo(map));
}

// The car moves to the new point: the same marker, turned when its heading
// changes (cheaper than a new marker for every fix).
function moveCar(point, icon) {
  var car = markers.length >= 2 ? markers[markers.length - 1] : null;
  if (!car || car.options.title !== 'Car Point') {
    addMarker(point, 'Car Point', icon);
    return;
  }
  car.setLatLng(point);
  if (car.options.icon !== icon) car.setIcon(icon);
}

function clearPaths() {
  if (!map) return;
  for (var i = 0; i < pieces.length; ++i) map.removeLayer(pieces[i]);
  pieces = [];
  dirtyPieces = [];
  trackPoints = [];
  segments = [];
}

// The step nearest to the clicked point, by distance on the screen.
function segmentAt(latlng) {
  var p = map.latLngToLayerPoint(latlng);
  var best = -1, bestDistance = Infinity;
  var previous = trackPoints.length ? map.latLngToLayerPoint(trackPoints[0]) : null;
  for (var i = 1; i < trackPoints.length; ++i) {
    var next = map.latLngToLayerPoint(trackPoints[i]);
    var d = L.LineUtil.pointToSegmentDistance(p, previous, next);
    if (d < bestDistance) { bestDistance = d; best = i - 1; }
    previous = next;
  }
  return best;
}

function onLineClick(e) {
  try {
    var i = segmentAt(e.latlng);
    if (i < 0) return;
    window.external.OnSelectRoad(segments[i]);
    clearPaths();
  } catch (err) {}
}

function addSegment(from, to, videoTime) {
  var piece = pieces.length ? pieces[pieces.length - 1] : null;
  if (!piece || piece.points.length >= kPiecePoints) {
    piece = L.polyline([from], kLineStyle).on('click', onLineClick).addTo(map);
    piece.points = [from];
    pieces.push(piece);
  }
  piece.points.push(to);
  if (!piece.dirty) {
    piece.dirty = true;
    dirtyPieces.push(piece);
  }
  segments.push(videoTime);
  requestFrame();
}

// What a burst of fixes changed is drawn once, in the next frame.
function drawFrame() {
  framePending = false;
  for (var i = 0; i < dirtyPieces.length; ++i) {
    dirtyPieces[i].dirty = false;
    if (map.hasLayer(dirtyPieces[i])) dirtyPieces[i].setLatLngs(dirtyPieces[i].points);
  }
  dirtyPieces = [];
  if (panTarget) map.panTo(panTarget, { animate: false });
  panTarget = null;
}

function requestFrame() {
  if (framePending) return;
  framePending = true;
  requestAnimationFrame(drawFrame);
}

function schedulePan(point) {
  panTarget = point;
  requestFrame();
}

function drawPoint() {
  var status = field('map_status');
  var newLng = number('map_lng'), newLat = number('map_lat');
  if (status === 'clear') {
    hideAllMarkers();
    clearPaths();
    firstPoint = true;
    lng = lat = 0;
    return;
  }
  if (status !== 'running') {
    if (firstPoint) return;
    var end = (newLng === 0 || newLat === 0) ? [lat, lng] : [newLat, newLng];
    addMarker(end, 'End Point');
    firstPoint = true;
    lng = lat = 0;
    return;
  }
  if (newLng === 0 && newLat === 0) return;
  var index = field('Index');
  if (index !== lastIndex) {
    lastIndex = index;
    firstPoint = true;
  }
  // The only map type here is a road map: the offsets always apply.
  newLng += number('offset_lng');
  newLat += number('offset_lat');
  if (!firstPoint && newLng === lng && newLat === lat) return;
  var point = L.latLng(newLat, newLng);
  if (firstPoint) {
    firstPoint = false;
    hideAllMarkers();
    clearPaths();
    addMarker(point, 'Start Point');
    segmentStart = point;
  }
  moveCar(point, icons[iconIndex(number('AngleBar'))]);
  if (trackPoints.length > 0) {
    addSegment(segmentStart, point, parseInt(field('videoTime'), 10) || 0);
    segmentStart = point;
  }
  trackPoints.push(point);
  lng = newLng;
  lat = newLat;
  schedulePan(point);
}

function refreshMap() {
  if (unusable || !map) return;
  try {
    drawPoint();
  } catch (e) {
    fail();
  }
}

// What is drawn, for the program's checks: the track, the segments' times
// and the markers with their titles and heading icons.
function routeState() {
  var points = trackPoints.map(function (p) { return [p.lat, p.lng]; });
  return JSON.stringify({
    ready: map !== null,
    unusable: unusable,
    leaflet: typeof L === 'undefined' ? '' : L.version,
    points: points,
    segments: segments,
    markers: markers.map(function (m) {
      var p = m.getLatLng();
      return { title: m.options.title, lat: p.lat, lng: p.lng, icon: icons.indexOf(m.options.icon) };
    }),
    drawn: !framePending,
    notice: document.getElementById('map_notice').style.display === 'block'
  });
}

connectHost();
