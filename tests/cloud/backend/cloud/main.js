// Cloud code of the local test backend.
// checkUsername answers whether an account with this e-mail exists, matching
// without regard to case as sign-up stores e-mails in lower case, and records
// the name exactly as it arrived so the test can see what the client sent.
'use strict';

Parse.Cloud.define('checkUsername', async (request) => {
  const username = String(request.params.username ?? '');
  const call = new Parse.Object('CheckUsernameCall');
  call.set('username', username);
  await call.save(null, { useMasterKey: true });

  const query = new Parse.Query(Parse.User);
  query.equalTo('email', username.toLowerCase());
  return (await query.count({ useMasterKey: true })) > 0;
});
