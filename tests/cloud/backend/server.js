// Local Parse-style backend for the cloud client's integration test.
// Serves on 127.0.0.1 only, over the PostgreSQL database the test started,
// seeds the users and marker-board templates listed in the seed file and
// then prints the ready line.
// Everything it needs comes from the environment, so no secret is stored here.
'use strict';

const fs = require('fs');
const path = require('path');
const { ParseServer } = require('parse-server');

const env = (name) => {
  const value = process.env[name];
  if (!value) {
    console.error(`missing environment variable ${name}`);
    process.exit(2);
  }
  return value;
};

const port = Number(env('VX_PARSE_PORT'));
const serverURL = `http://127.0.0.1:${port}/parse`;
const appId = env('VX_PARSE_APP_ID');
const masterKey = env('VX_PARSE_MASTER_KEY');
const seedFile = env('VX_PARSE_SEED');

// Sign-up sends a verification mail; nothing leaves this machine.
const silentMail = {
  sendVerificationEmail: () => Promise.resolve(),
  sendPasswordResetEmail: () => Promise.resolve(),
  sendMail: () => Promise.resolve(),
};

async function seed(users) {
  // The class where checkUsername records its calls exists from the start.
  const calls = new Parse.Schema('CheckUsernameCall');
  calls.addString('username');
  await calls.save();

  for (const entry of users) {
    const user = new Parse.User();
    user.set('username', entry.username);
    user.set('email', entry.email);
    user.set('password', entry.password);
    for (const [key, value] of Object.entries(entry.fields || {})) user.set(key, value);
    await user.save(null, { useMasterKey: true });
    if (entry.verified) {
      user.set('emailVerified', true);
      await user.save(null, { useMasterKey: true });
    }
  }
}

// Templates go in over REST with the master key: their file field is a
// pointer with an explicit url (no files adapter on PostgreSQL). Reading
// them needs a signed-in user, as on the real backend.
async function seedTemplates(templates) {
  const headers = {
    'X-Parse-Application-Id': appId,
    'X-Parse-Master-Key': masterKey,
    'Content-Type': 'application/json',
  };
  const call = async (method, route, body) => {
    const reply = await fetch(`${serverURL}${route}`, { method, headers, body: JSON.stringify(body) });
    if (!reply.ok) throw new Error(`${method} ${route}: ${reply.status} ${await reply.text()}`);
  };
  const authenticated = { requiresAuthentication: true };
  await call('POST', '/schemas/ArucoMarkerTemplate', {
    className: 'ArucoMarkerTemplate',
    fields: { name: { type: 'String' }, templateFile: { type: 'File' }, templateObject: { type: 'Object' } },
    classLevelPermissions: {
      find: authenticated, get: authenticated, count: authenticated,
      create: {}, update: {}, delete: {}, addField: {}, protectedFields: {},
    },
  });
  for (const template of templates) await call('POST', '/classes/ArucoMarkerTemplate', template);
}

async function main() {
  await ParseServer.startApp({
    databaseURI: env('VX_PARSE_DATABASE_URI'),
    appId,
    masterKey,
    clientKey: env('VX_PARSE_CLIENT_KEY'),
    masterKeyIps: ['127.0.0.1', '::1'],
    port,
    host: '127.0.0.1',
    mountPath: '/parse',
    serverURL,
    publicServerURL: serverURL,
    appName: 'Velorix test backend',
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    verifyUserEmails: true,
    preventLoginWithUnverifiedEmail: true,
    emailAdapter: silentMail,
    // Cloud code queries go over HTTP; the in-process shortcut failed here.
    directAccess: false,
    logsFolder: null,
    logLevel: 'error',
    silent: true,
  });
  const seedData = JSON.parse(fs.readFileSync(seedFile, 'utf8'));
  await seed(seedData.users);
  await seedTemplates(seedData.templates || []);
  process.stdout.write('VX-BACKEND-READY\n');
}

main().catch((error) => {
  console.error('backend failed to start:', error);
  process.exit(1);
});
